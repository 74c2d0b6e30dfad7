// Removed once the model layer has tests of its own.
