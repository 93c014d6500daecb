#pragma once

namespace florasta::app {

struct RunValues;

// At the start of an installed program (the user's files apart from the shipped ones): the
// user's data folder gets the sample atlas when the data directory is the default one and holds
// no atlas yet, and a folder for saved searches holding the example searches when it has none.
// Nothing that exists is ever replaced. Beside a built program nothing is done. Raises
// florasta::Error naming the file that cannot be made.
void seedUserFiles(const RunValues &run);

} // namespace florasta::app
