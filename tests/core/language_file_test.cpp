// Tests for core/language_file.
