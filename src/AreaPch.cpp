// The areas' shared precompiled header is built with this target's flags.
