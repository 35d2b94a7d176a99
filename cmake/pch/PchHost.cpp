// The translation unit that carries the precompiled headers shared by the suite.
