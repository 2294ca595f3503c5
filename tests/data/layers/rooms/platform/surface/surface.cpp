// Uses nothing.
