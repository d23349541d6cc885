// Tests for core/conversions.
