// What a run of "tolka ADF-FOLDER RG-FOLDER" would do to MBASES.DAT, before
// it does it. The two paths are built by the converter's own command line
// code, the files found through the same file seam, the areas counted and
// each record filled by the converter's own functions, carried from area to
// area in one buffer as in a run; each record a run would write is then
// compared byte for byte with the one in the file. Both files are only read:
// MBASES.DAT is opened as a run opens it and closed unwritten, and a missing
// one is never created, only checked; so a run that would fail is told
// apart from one that would succeed. Streams, one area at a time.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "show/show_output.h"

namespace tolka::show {

// Gives exit_changes when a run would leave MBASES.DAT other than byte for
// byte as it is (or create it), else exit_done; trouble, a run that would
// fail included, ends through raise_show_failure (after a JSON summary of
// it with --json).
int preview_conversion(const std::string& adf_folder, const std::string& rg_folder,
                       const ListingStyle& style, FileSystem& files, ShowOutput& out);

}  // namespace tolka::show
