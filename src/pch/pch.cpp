// Exists so the precompiled-header owners have a translation unit.
