// The main sequence: start-up, the conversion run and the end of the program,
// normal or through the error report. Returns the exit status.
#pragma once

#include "platform/host.h"

namespace tolka {

int run_program(Host& host);

}  // namespace tolka
