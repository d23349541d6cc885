// Tests for core/data_file.
