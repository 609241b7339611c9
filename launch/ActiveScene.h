// The build index of the active scene, which decides where ads may show (-1 when no scene is
// active). Main thread.
#pragma once

namespace shell {

int ActiveSceneBuildIndex();

} // namespace shell
