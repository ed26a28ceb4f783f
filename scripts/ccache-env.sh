# Sourced by the build scripts: one compiler cache for every build tree and checkout.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Relative paths in the cache keys, so that another checkout of the tree reuses the cache.
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=true
