# Libraries the shared library links against. Subsystems that need one of the
# Debian packages in tools/debian-packages.txt add it here.
set(BROMA_DEPENDENCY_LIBS "")
