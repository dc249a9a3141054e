// The PNG and PDF exports where librsvg and cairo are not linked (the Windows build, which has no
// build of them): the commands say so and write nothing, instead of writing a wrong picture.
#include "cli/svg_render.hpp"

namespace tavrin::cli {

namespace {

constexpr const char* kUnavailable = "PNG and PDF export is not available in this build; export --format svg works";

}  // namespace

Result<std::string> svgToPng(std::string_view, double) { return Result<std::string>::failure(kUnavailable); }

Result<std::string> pageSvgToPng(const PageSvgText&, double, int) { return Result<std::string>::failure(kUnavailable); }

Result<std::string> svgToPdf(std::string_view) { return Result<std::string>::failure(kUnavailable); }

}  // namespace tavrin::cli
