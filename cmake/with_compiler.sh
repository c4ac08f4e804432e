#!/bin/sh
# Compiler launcher: runs the compiler named first in place of the one CMake hands over, with the same
# arguments. It lets one target of a build use another thread model of the same cross compiler.
compiler=$1
shift 2
exec "$compiler" "$@"
