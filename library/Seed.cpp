// Placeholder translation unit until the library's compiled members arrive.
