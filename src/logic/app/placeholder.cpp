// Replaced by the command logic.
