// Tests for core/dump_layout.
