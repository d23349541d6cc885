// Tests for core/search_engine.
