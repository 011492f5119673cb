// Placeholder translation unit until the window layer's compiled members arrive.
