#pragma once

namespace orvo {

// The two looks every palette colour has a value for. The theme chooses one
// for the whole process (ThemeManager::appearance()).
enum class Appearance { Dark, Light };

} // namespace orvo
