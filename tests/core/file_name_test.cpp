// Tests for core/file_name.
