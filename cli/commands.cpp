/*
 * Runs one tavrin-cli command line over diagram files. run matches the first argument against a
 * fixed table of handlers: normalize, save, svg, export, layout and new. Each handler parses its
 * own flags, then loads its input through loadDiagram, which caps the read size and then calls
 * readDiagram. Results go to standard output through writeOutput, or to a file through
 * writeWholeFile. Every failure is written to the error stream and mapped to one of three exit
 * statuses. Argument mistakes also print the whole help text, built once from the help strings and
 * the templates table.
 */
#include "cli/commands.hpp"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>

#include "cli/svg_render.hpp"
#include "editor/auto_layout.hpp"
#include "export/export_names.hpp"
#include "geometry/page_svg.hpp"
#include "host/native/file_io.hpp"
#include "model/json_writer.hpp"
#include "model/native/diagram_archive.hpp"
#include "model/queries.hpp"
#include "model/read_limits.hpp"
#include "model/updates.hpp"
#include "templates/templates.hpp"

namespace tavrin::cli {
namespace {

// These are the exit statuses the help's last paragraph promises: 1 means the input was read but
// refused, and 2 means the command could not run at all.
constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kCannotRun = 2;

// The help is split around the template list. helpText inserts that list between kHelpStart and
// kHelpEnd, so the listed templates always match the table.
constexpr std::string_view kHelpStart =
    "Usage: tavrin-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Works on Tavrin diagram files (.tavrin archives, or plain JSON) without a display.\n"
    "\n"
    "Commands:\n"
    "  normalize FILE    Read FILE and print its document as pretty JSON, as the editor\n"
    "                    would read it (missing fields filled in, unusable objects dropped).\n"
    "  save IN OUT       Read IN (archive or plain JSON) and write it to OUT as a .tavrin file.\n"
    "  svg FILE [--page N] [--padding P] [--crop]\n"
    "                    Print a page of FILE as SVG: the current page, or page N counted\n"
    "                    from 1; P page units of padding around it (default 32); --crop fits\n"
    "                    the picture to the shapes instead of the whole page.\n"
    "  export FILE --format svg|png|pdf [--page N] [-o OUT]\n"
    "                    Export a page of FILE (the current page, or page N) as the editor\n"
    "                    does: the whole page with 32 units of padding, grown to hold\n"
    "                    anything outside it.\n"
    "                      svg  the SVG text (UTF-8);\n"
    "                      png  a picture at 2 pixels per page unit;\n"
    "                      pdf  one page of one point per unit, drawn as vectors, with\n"
    "                           selectable text.\n"
    "                    OUT defaults to FILE's name with .svg, .png or .pdf in place of\n"
    "                    .tavrin, beside FILE; '-o -' writes to standard output. A page too\n"
    "                    large to draw is refused with exit status 1, and no file is written.\n"
    "  layout FILE --mode tb|lr|mind [-o OUT]\n"
    "                    Lay out every shape on the visible layers of FILE's current page, as\n"
    "                    the editor's auto-layout does with nothing selected: tb top to bottom,\n"
    "                    lr left to right, mind a mind map growing to the right. Only the\n"
    "                    shapes' positions change. The result is written as a .tavrin file to\n"
    "                    OUT, or over FILE when no OUT is given.\n"
    "  new --template ID -o OUT\n"
    "                    Write a new diagram started from a template to OUT as a .tavrin\n"
    "                    file, as the editor's New from Template starts it ('-o -' writes\n"
    "                    to standard output). The templates:\n";

constexpr std::string_view kHelpEnd =
    "  --help            Show this help.\n"
    "\n"
    "Exit status: 0 done; 1 the file is not a readable diagram, or its page cannot be\n"
    "exported (the reason on stderr);\n"
    "2 the command could not run (wrong arguments, a file that cannot be read or written).\n";

// The help text, with the template ids and names from the templates' own table.
const std::string& helpText() {
    // The text is built once, by a lambda that runs on first use, and the same string is returned
    // after that.
    static const std::string text = [] {
        std::string t(kHelpStart);
        for (const DiagramTemplate& tpl : diagramTemplates()) {
            std::string id(tpl.id);
            // Each id is padded with spaces to at least 10 characters so the names line up. "flow"
            // gets six spaces. An id of 10 or more characters gets none, so its name follows it
            // directly.
            id.resize(std::max<std::size_t>(id.size(), 10), ' ');
            t += "                      " + id + std::string(tpl.name) + "\n";
        }
        return t + std::string(kHelpEnd);
    }();
    return text;
}

// Holds references only, so a Context is valid only while the arguments and streams passed to run
// are alive.
struct Context {
    const std::vector<std::string>& args;
    std::ostream& out;
    std::ostream& err;
};

// The file's bytes, or nothing when it is larger than any diagram may be. A folder is named as
// such: the system's word for it ("Is a directory") reads oddly to a user.
bool readDiagramFile(const std::string& path, std::optional<std::string>& bytes, std::string& why) {
    // The folder check comes first. If stat fails, nothing is decided here, and the read below
    // reports the system's reason.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "is a folder";
        return false;
    }
    Result<std::optional<std::string>> read = readFileUpTo(path, kMaxDiagramFileBytes);
    if (!read.ok()) {
        why = read.message();
        return false;
    }
    // Success can still leave bytes empty, which means the file is over kMaxDiagramFileBytes.
    // loadDiagram tells that case apart from a read failure.
    bytes = std::move(read).value();
    return true;
}

// Through a temporary file renamed over the target, so a failed write never damages a file.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& why) {
    const Result<bool> written = replaceFileContents(path, bytes);
    // why is set only on failure, and callers read it only then.
    if (!written.ok()) why = written.message();
    return written.ok();
}

// Reads and normalises a diagram file, reporting failures the way every command does.
// Returns 0 and sets doc on success.
int loadDiagram(const Context& c, const std::string& path, DocumentPtr& doc) {
    std::optional<std::string> bytes;
    std::string why;
    // A file that cannot be read at all means the command cannot run, so the status is 2.
    if (!readDiagramFile(path, bytes, why)) {
        c.err << "tavrin-cli: cannot read " << path << ": " << why << "\n";
        return kCannotRun;
    }
    // A file that was readable but too large is refused with status 1, the same status as a file
    // that is not a diagram.
    if (!bytes) {
        c.err << kTooLarge << "\n";
        return kRefused;
    }
    // Any parse or normalisation failure is printed with readDiagram's own message, with no tool
    // prefix added.
    Result<DocumentPtr> read = readDiagram(*bytes);
    if (!read.ok()) {
        c.err << read.message() << "\n";
        return kRefused;
    }
    doc = std::move(read).value();
    return kDone;
}

// A command's output is only done once it has reached its file: a full disk or a closed pipe
// shows as a failed stream, and a script must not take that for success. The text goes out and is
// flushed in one step, so errno still holds the failed write's reason when the stream is checked.
int writeOutput(const Context& c, std::string_view text) {
    // errno is cleared first, so a nonzero value afterwards comes from this write. If the stream
    // fails without setting errno, the message gives no reason.
    errno = 0;
    c.out << text;
    c.out.flush();
    if (c.out) return kDone;
    const int err = errno;
    c.err << "tavrin-cli: cannot write the output" << (err ? ": " + osErrorText(err) : std::string()) << "\n";
    return kCannotRun;
}

// Every argument error returns 2 and prints the full help on the error stream, not on standard
// output.
int usage(const Context& c, std::string_view problem) {
    c.err << "tavrin-cli: " << problem << "\n\n" << helpText();
    return kCannotRun;
}

int normalizeCommand(const Context& c) {
    // args[0] is the command name, so one FILE means exactly two arguments.
    if (c.args.size() != 2) return usage(c, "normalize takes one FILE");
    DocumentPtr doc;
    // A nonzero status from loadDiagram is passed on unchanged, because its message has already
    // been printed.
    if (const int status = loadDiagram(c, c.args[1], doc)) return status;
    return writeOutput(c, documentJson(*doc));
}

int saveCommand(const Context& c) {
    if (c.args.size() != 3) return usage(c, "save takes IN and OUT");
    DocumentPtr doc;
    if (const int status = loadDiagram(c, c.args[1], doc)) return status;
    // A failure to build the archive counts as the command not running (status 2), not as a
    // refused file.
    Result<std::string> bytes = serializeDiagram(*doc);
    if (!bytes.ok()) {
        c.err << "tavrin-cli: cannot build the file: " << bytes.message() << "\n";
        return kCannotRun;
    }
    std::string why;
    if (!writeWholeFile(c.args[2], bytes.value(), why)) {
        c.err << "tavrin-cli: cannot write " << c.args[2] << ": " << why << "\n";
        return kCannotRun;
    }
    return kDone;
}

// A finite decimal number, or nothing.
std::optional<double> numberArgument(const std::string& text) {
    // Empty text has to be caught here. For "", strtod consumes nothing and leaves end at the
    // terminator, so the check below would accept it as 0.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Trailing characters are rejected: for "3px", end stops at 'p'. "inf", "nan" and overflowing
    // text such as "1e999" fail isfinite. Leading whitespace is skipped by strtod, so " 3" is
    // accepted as 3.
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// A finite padding can still overflow the view box (1e308 on both sides is infinite). Only a box
// that is finite without the padding is the padding's fault; a file's own extreme sizes are the
// SVG writer's to keep finite.
bool paddingOverflows(const Page& page, const SvgOptions& options) {
    // The view box is computed a second time with padding 0. The padding is blamed only when the
    // padded box is infinite and the unpadded box is finite.
    SvgOptions unpadded = options;
    unpadded.padding = 0;
    return !finite(svgViewBox(page, options)) && finite(svgViewBox(page, unpadded));
}

// Page N of the document counted from 1, or its current page when no number was given. An
// unknown page is the caller's mistake, so it is reported as a usage error.
int choosePage(const Context& c, const Document& doc, const std::string& file, std::optional<double> pageNumber,
               const std::string& pageText, PagePtr& page) {
    // The current page is chosen first, so it is the answer whenever --page was not given.
    page = currentPage(doc);
    if (!pageNumber) return kDone;
    const double n = *pageNumber;
    // Numbers below 1, above the page count, or with a fraction are rejected. With 3 pages, "2.5"
    // fails the floor test and "3" selects pages[2]. pageText is the argument exactly as typed, so
    // the message echoes it unchanged.
    if (n < 1 || n > static_cast<double>(doc.pages.size()) || n != std::floor(n)) {
        c.err << "tavrin-cli: " << file << " has no page " << pageText << " (it has " << doc.pages.size()
              << (doc.pages.size() == 1 ? " page)" : " pages)") << "\n";
        return kCannotRun;
    }
    // Here n is whole and within 1..pages.size(), so converting it to an index is exact.
    page = doc.pages[static_cast<std::size_t>(n) - 1];
    return kDone;
}

int svgCommand(const Context& c) {
    if (c.args.size() < 2) return usage(c, "svg takes a FILE");
    std::string file;
    std::optional<double> pageNumber;
    std::string pageText, paddingText;
    SvgOptions options;
    // Arguments may come in any order. The first bare argument is FILE, and a second bare argument
    // is a usage error.
    for (std::size_t i = 1; i < c.args.size(); ++i) {
        const std::string& a = c.args[i];
        const bool hasValue = i + 1 < c.args.size();
        if (a == "--crop") {
            options.cropToContent = true;
        } else if (a == "--page" || a == "--padding") {
            // When the flag is the last argument, v is empty and reported the same way as a
            // non-number. The value is skipped only after it has been accepted.
            const std::optional<double> v = hasValue ? numberArgument(c.args[i + 1]) : std::nullopt;
            if (!v) return usage(c, a + " needs a number");
            if (a == "--page") {
                pageNumber = v;
                pageText = c.args[i + 1];
            } else {
                options.padding = *v;
                paddingText = c.args[i + 1];
            }
            ++i;
        } else if (a.rfind("--", 0) == 0 || !file.empty()) {
            return usage(c, "svg does not understand '" + a + "'");
        } else {
            file = a;
        }
    }
    // This is reached when only flags were given.
    if (file.empty()) return usage(c, "svg takes a FILE");
    DocumentPtr doc;
    if (const int status = loadDiagram(c, file, doc)) return status;
    PagePtr page;
    if (const int status = choosePage(c, *doc, file, pageNumber, pageText, page)) return status;
    // This check needs the loaded page, because the view box depends on what the page holds. It
    // returns 2 like any other argument problem.
    if (paddingOverflows(*page, options)) {
        c.err << "tavrin-cli: --padding " << paddingText << " makes the picture too large to describe\n";
        return kCannotRun;
    }
    return writeOutput(c, svgBytes(pageToSvg(*page, options)));
}

// The export's bytes, made whole before anything is written. The SVG options are the editor's
// export options, so a script gets the file the user would.
Result<std::string> exportBytes(const Page& page, std::string_view format) {
    // These fixed options are the export settings the help describes: 32 units of padding and no
    // cropping. PNG is drawn from pageToSvgWithSpans, while SVG and PDF both start from the same
    // SVG text.
    const SvgOptions options{.padding = 32, .cropToContent = false};
    if (format == "png") return pageSvgToPng(pageToSvgWithSpans(page, options));
    const std::string svg = svgBytes(pageToSvg(page, options));
    if (format == "pdf") return svgToPdf(svg);
    // exportCommand has already limited format to svg, png or pdf, so only "svg" reaches this
    // line.
    return Result<std::string>::success(svg);
}

// Where an export goes by default: the export file name of FILE's own name, in FILE's folder.
std::string defaultExportPath(const std::string& file, std::string_view format) {
    const std::filesystem::path path(file);
    // A bare name such as "a.tavrin" has an empty parent path. Joining onto an empty path leaves
    // just the file name, so the export lands in the current folder.
    return (path.parent_path() / exportFileName(path.filename().string(), format)).string();
}

int exportCommand(const Context& c) {
    std::string file, format, output, pageText;
    std::optional<double> pageNumber;
    // Any unknown argument starting with "-" is rejected, so "-" can never be FILE. "-o -" still
    // works because the -o branch consumes the "-" as its value.
    for (std::size_t i = 1; i < c.args.size(); ++i) {
        const std::string& a = c.args[i];
        const bool hasValue = i + 1 < c.args.size();
        if (a == "--format") {
            if (!hasValue) return usage(c, "--format needs svg, png or pdf");
            format = c.args[++i];
            if (format != "svg" && format != "png" && format != "pdf")
                return usage(c, "--format must be svg, png or pdf, not '" + format + "'");
        } else if (a == "--page") {
            pageNumber = hasValue ? numberArgument(c.args[i + 1]) : std::nullopt;
            if (!pageNumber) return usage(c, "--page needs a number");
            pageText = c.args[++i];
        } else if (a == "-o") {
            // An empty value is rejected because an empty output later means "use the default
            // path".
            if (!hasValue || c.args[i + 1].empty()) return usage(c, "-o needs a file name, or - for standard output");
            output = c.args[++i];
        } else if (a.rfind("-", 0) == 0 || !file.empty()) {
            return usage(c, "export does not understand '" + a + "'");
        } else {
            file = a;
        }
    }
    if (file.empty()) return usage(c, "export takes a FILE");
    if (format.empty()) return usage(c, "export needs --format svg, png or pdf");
    DocumentPtr doc;
    if (const int status = loadDiagram(c, file, doc)) return status;
    PagePtr page;
    if (const int status = choosePage(c, *doc, file, pageNumber, pageText, page)) return status;
    // The whole export is built before anything is written. A failure, such as a page too large to
    // draw, returns 1 and leaves no file behind.
    const Result<std::string> bytes = exportBytes(*page, format);
    if (!bytes.ok()) {
        c.err << "tavrin-cli: cannot export " << file << ": " << bytes.message() << "\n";
        return kRefused;
    }
    // "-" sends the bytes to standard output through writeOutput; it is never treated as a file
    // named "-".
    if (output == "-") return writeOutput(c, bytes.value());
    if (output.empty()) output = defaultExportPath(file, format);
    std::string why;
    if (!writeWholeFile(output, bytes.value(), why)) {
        c.err << "tavrin-cli: cannot write " << output << ": " << why << "\n";
        return kCannotRun;
    }
    return kDone;
}

int layoutCommand(const Context& c) {
    std::string file, mode, output;
    for (std::size_t i = 1; i < c.args.size(); ++i) {
        const std::string& a = c.args[i];
        const bool hasValue = i + 1 < c.args.size();
        if (a == "--mode") {
            if (!hasValue) return usage(c, "--mode needs tb, lr or mind");
            mode = c.args[++i];
            if (mode != "tb" && mode != "lr" && mode != "mind")
                return usage(c, "--mode must be tb, lr or mind, not '" + mode + "'");
        } else if (a == "-o") {
            if (!hasValue || c.args[i + 1].empty()) return usage(c, "-o needs a file name");
            output = c.args[++i];
        } else if (a.rfind("-", 0) == 0 || !file.empty()) {
            return usage(c, "layout does not understand '" + a + "'");
        } else {
            file = a;
        }
    }
    if (file.empty()) return usage(c, "layout takes a FILE");
    if (mode.empty()) return usage(c, "layout needs --mode tb, lr or mind");
    DocumentPtr doc;
    if (const int status = loadDiagram(c, file, doc)) return status;
    // Fewer than two shapes: nothing moves, and the file is still written as asked.
    if (const PagePtr laidOut = autoLayoutPage(currentPage(*doc), {}, mode)) doc = replacePage(doc, laidOut);
    Result<std::string> bytes = serializeDiagram(*doc);
    if (!bytes.ok()) {
        c.err << "tavrin-cli: cannot build the file: " << bytes.message() << "\n";
        return kCannotRun;
    }
    // Without -o the input file itself is overwritten. The write goes through writeWholeFile, so a
    // failed write leaves the original file intact.
    if (output.empty()) output = file;
    std::string why;
    if (!writeWholeFile(output, bytes.value(), why)) {
        c.err << "tavrin-cli: cannot write " << output << ": " << why << "\n";
        return kCannotRun;
    }
    return kDone;
}

// A template's document written as a new file; "-o -" writes the file's bytes to standard output.
int newCommand(const Context& c) {
    // Repeating --template or -o is allowed, and the last value wins. Unlike the other commands,
    // new takes no bare argument, so every unexpected argument is a usage error.
    const DiagramTemplate* chosen = nullptr;
    std::string output;
    for (std::size_t i = 1; i < c.args.size(); ++i) {
        const std::string& a = c.args[i];
        const bool hasValue = i + 1 < c.args.size();
        if (a == "--template") {
            if (!hasValue) return usage(c, "--template needs a template id");
            chosen = findTemplate(c.args[++i]);
            // After ++i, c.args[i] is the id that was just looked up.
            if (!chosen) return usage(c, "there is no template '" + c.args[i] + "'");
        } else if (a == "-o") {
            if (!hasValue || c.args[i + 1].empty()) return usage(c, "-o needs a file name, or - for standard output");
            output = c.args[++i];
        } else {
            return usage(c, "new does not understand '" + a + "'");
        }
    }
    if (!chosen) return usage(c, "new needs --template and a template id");
    if (output.empty()) return usage(c, "new needs -o and the file to write");
    // A fresh document is built from the chosen template and serialised as a .tavrin file.
    Result<std::string> bytes = serializeDiagram(*buildTemplate(*chosen));
    if (!bytes.ok()) {
        c.err << "tavrin-cli: cannot build the file: " << bytes.message() << "\n";
        return kCannotRun;
    }
    if (output == "-") return writeOutput(c, bytes.value());
    std::string why;
    if (!writeWholeFile(output, bytes.value(), why)) {
        c.err << "tavrin-cli: cannot write " << output << ": " << why << "\n";
        return kCannotRun;
    }
    return kDone;
}

struct Command {
    std::string_view name;
    std::function<int(const Context&)> run;
};

// The table is built once. run scans it in order and calls the first entry whose name matches.
const std::vector<Command>& commands() {
    // One command a line.
    // clang-format off
    static const std::vector<Command> table = {
        {"normalize", normalizeCommand},
        {"save", saveCommand},
        {"svg", svgCommand},
        {"export", exportCommand},
        {"layout", layoutCommand},
        {"new", newCommand},
    };
    // clang-format on
    return table;
}

}  // namespace

// args holds the command and its arguments without the program name, so args[0] is the command.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Context c{args, out, err};
    if (args.empty()) return usage(c, "no command given");
    // Asking for help is not an error: the help goes to standard output with status 0, unlike
    // usage, which writes to the error stream and returns 2.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        return writeOutput(c, helpText());
    }
    for (const Command& command : commands())
        if (command.name == args[0]) return command.run(c);
    return usage(c, "unknown command '" + args[0] + "'");
}

}  // namespace tavrin::cli
