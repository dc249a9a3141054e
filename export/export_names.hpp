#pragma once
// What an exported page is called: the document's file name without a final ".tavrin" (any case),
// then the output's extension. Nothing left gives "Diagram". Only that one suffix goes, so
// plan.v2.tavrin becomes plan.v2.png. The editor suggests it in the save dialog (or downloads
// under it in a browser); the command-line tool writes it beside the file by default.

#include <string>
#include <string_view>

namespace tavrin {

// extension: "png", "svg" or "pdf".
std::string exportFileName(std::string_view fileName, std::string_view extension);

}  // namespace tavrin
