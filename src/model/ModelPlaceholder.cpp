// Removed once the model layer has sources of its own.
