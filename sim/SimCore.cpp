#include "sim/SimWorld.h"

namespace sim {
namespace detail {

World& W()
{
    static World world;
    return world;
}

}  // namespace detail
}  // namespace sim
