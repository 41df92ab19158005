#include "scenery/parallax_element.h"

namespace game {

RT_KIND(parallax_element, "parallax_element", "")

}  // namespace game
