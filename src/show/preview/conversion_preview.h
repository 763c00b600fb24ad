// What a run of "tolka ADF-FOLDER RG-FOLDER" would do to MBASES.DAT, before
// it does it: the run itself over a file system that writes nothing, each
// record it would write compared with the one in the file. Streams, one area
// at a time.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "show/output/show_output.h"

namespace tolka::show {

// Gives exit_changes when a run would leave MBASES.DAT other than byte for
// byte as it is (or create it), else exit_done; trouble, a run that would
// fail included, ends through raise_show_failure (after a JSON summary of
// it with --json).
int preview_conversion(const std::string& adf_folder, const std::string& rg_folder,
                       const ListingStyle& style, ViewerFileSystem& files, ShowOutput& out);

}  // namespace tolka::show
