// Tests for core/viewer_state.
