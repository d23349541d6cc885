// Tests for core/pattern_finder.
