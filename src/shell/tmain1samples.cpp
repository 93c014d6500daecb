// The microscope's commands: the honey samples whose pollen is counted, and a micrograph from a
// file to measure grains on.
#include "tmain1.h"

#include "measuring/tmicrograph.h"
#include "samples/tsamples.h"

#include "app/programcontext.h"

namespace florasta::shell {

void TMain1::Samples1Click() {
    samples::runSamples(context(), this);
}

void TMain1::OpenMicrograph1Click() {
    measuring::openMicrograph(context().values().picturePath, this);
}

} // namespace florasta::shell
