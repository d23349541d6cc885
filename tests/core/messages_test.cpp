// Tests for core/messages.
