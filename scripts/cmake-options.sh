# Sourced by run.sh and test.sh: options every build of theirs gets.
# ccache, where it is installed, keeps rebuilds after a fresh clone short.
ZELVANOR_CMAKE_OPTIONS=""
if command -v ccache >/dev/null 2>&1; then
    ZELVANOR_CMAKE_OPTIONS="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
