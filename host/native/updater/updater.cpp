#include "host/native/updater/updater.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "host/native/file_io.hpp"
#include "host/native/updater/https_get.hpp"
#include "host/native/updater/minisign.hpp"
#include "host/native/updater/program_file.hpp"
#include "host/native/updater/version_order.hpp"

namespace tavrin {

namespace {

// How many bytes arrive between two "Progress" notifications: enough to keep the page's queue
// short on a fast line, few enough to show life on a slow one.
constexpr std::size_t kProgressStep = 256 * 1024;

// Writes every byte or says why not.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

Updater::Updater(UpdateSettings settings, std::string runningVersion, Post post)
    : settings_(std::move(settings)), runningVersion_(std::move(runningVersion)), post_(std::move(post)) {
    if (auto path = runningProgramPath(); path.ok()) programPath_ = path.value();
}

Updater::~Updater() {
    cancelled_->store(true);
    if (worker_.joinable()) worker_.join();
    // A download cut short by the program's end leaves nothing beside the program.
    if (!downloading_.empty()) ::unlink(downloading_.c_str());
    discardPending();
}

void Updater::trace(std::string_view line) const {
    if (settings_.trace) settings_.trace(line);
}

void Updater::runOnWorker(std::function<void()> work) {
    if (worker_.joinable()) worker_.join();  // finished: busy_ was cleared by its last step
    busy_ = true;
    worker_ = std::thread(std::move(work));
}

void Updater::discardPending() {
    if (!pending_.empty()) ::unlink(pending_.c_str());
    pending_.clear();
}

void Updater::check(CheckDone done) {
    using R = Result<std::optional<UpdateOffer>>;
    if (settings_.endpoint.empty()) return done(R::success(std::nullopt));
    if (busy_) return done(R::failure("The updater is busy."));
    const auto cancelled = cancelled_;
    runOnWorker([this, cancelled, done = std::move(done)] {
        auto body = std::make_shared<std::string>();
        const auto fetched = httpsGet({.url = settings_.endpoint,
                                       .caFile = settings_.caFile,
                                       .maxBytes = settings_.maxManifestBytes,
                                       .connectTimeoutMs = settings_.checkTimeoutMs,
                                       .totalTimeoutMs = settings_.checkTimeoutMs,
                                       // The manifest is small: the whole request's time bounds it.
                                       .stallSeconds = (settings_.checkTimeoutMs + 999) / 1000,
                                       .sink =
                                           [body](std::string_view bytes) {
                                               body->append(bytes);
                                               return true;
                                           },
                                       .cancelled = [cancelled] { return cancelled->load(); }});
        post_([this, cancelled, done, body, fetched] {
            if (cancelled->load()) return;
            busy_ = false;
            if (!fetched.ok()) {
                trace("check failed: " + fetched.message());
                return done(R::failure(fetched.message()));
            }
            auto manifest = readUpdateManifest(*body, updatePlatformName());
            if (!manifest.ok()) {
                trace("check failed: " + manifest.message());
                return done(R::failure(manifest.message()));
            }
            if (!isNewerVersion(manifest.value().version, runningVersion_)) {
                trace("check: no newer version than " + runningVersion_);
                return done(R::success(std::nullopt));
            }
            const UpdateManifest& m = manifest.value();
            offered_ = m;
            trace("check: offered " + m.version);
            done(R::success(UpdateOffer{m.version, m.notes, runningVersion_, m.pubDate}));
        });
    });
}

void Updater::download(Progress progress, Done done) {
    using R = Result<bool>;
    auto refuse = [&](const std::string& message) {
        trace("download failed: " + message);
        done(R::failure(message));
    };
    if (busy_) return refuse("An update is already being downloaded.");
    if (!offered_) return refuse("There is no update to install.");
    if (programPath_.empty()) return refuse("The program's own file could not be found.");
    // The key and the signature are read before a byte is fetched: a manifest signed for nothing
    // this program trusts is not worth downloading.
    const auto key = decodeBase64(settings_.publicKey);
    const auto publicKey =
        key.ok() ? readMinisignPublicKey(key.value()) : Result<MinisignPublicKey>::failure(key.message());
    if (!publicKey.ok()) return refuse("The update key is not a minisign public key.");
    const auto signature = readMinisignSignature(offered_->signatureText);
    if (!signature.ok()) return refuse(signature.message());
    discardPending();
    installed_ = false;
    const auto temporary = makeTemporaryBeside(programPath_);
    if (!temporary.ok()) return refuse(temporary.message());

    downloading_ = temporary.value();
    progress("Started");
    const auto cancelled = cancelled_;
    runOnWorker([this, cancelled, progress, done, url = offered_->url, path = temporary.value(),
                 key = publicKey.value(), signature = signature.value()] {
        auto notify = [this, cancelled, progress](std::string_view event) {
            post_([cancelled, progress, event] {
                if (!cancelled->load()) progress(event);
            });
        };
        Result<std::size_t> fetched = Result<std::size_t>::failure("The downloaded update could not be written.");
        if (const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); fd >= 0) {
            std::size_t sinceNotice = 0;
            fetched = httpsGet({.url = url,
                                .caFile = settings_.caFile,
                                .maxBytes = settings_.maxDownloadBytes,
                                .connectTimeoutMs = settings_.checkTimeoutMs,
                                .totalTimeoutMs = settings_.downloadTimeoutMs,
                                .stallSeconds = settings_.stallSeconds,
                                .sink =
                                    [&](std::string_view bytes) {
                                        if (!writeAll(fd, bytes)) return false;
                                        sinceNotice += bytes.size();
                                        if (sinceNotice >= kProgressStep) {
                                            sinceNotice = 0;
                                            notify("Progress");
                                        }
                                        return true;
                                    },
                                .cancelled = [cancelled] { return cancelled->load(); }});
            if (::close(fd) != 0 && fetched.ok())
                fetched = Result<std::size_t>::failure("The downloaded update could not be written.");
        }
        Result<bool> verified = Result<bool>::failure(fetched.message());
        if (fetched.ok()) {
            notify("Finished");
            verified = verifyMinisignFile(key, signature, path, settings_.maxDownloadBytes);
        }
        post_([this, cancelled, done, path, verified] {
            if (cancelled->load()) return;
            busy_ = false;
            downloading_.clear();
            if (!verified.ok()) {
                ::unlink(path.c_str());
                trace("download failed: " + verified.message());
                return done(verified);
            }
            pending_ = path;
            trace("download: verified");
            done(verified);
        });
    });
}

Result<bool> Updater::install() {
    using R = Result<bool>;
    if (busy_) return R::failure("An update is still being downloaded.");
    if (pending_.empty()) return R::failure("There is no verified update to install.");
    const std::string path = std::exchange(pending_, {});
    auto replaced = replaceProgram(path, programPath_);
    if (!replaced.ok()) {
        trace("install failed: " + replaced.message());
        return replaced;
    }
    installed_ = true;
    trace("install: done");
    return replaced;
}

Result<bool> Updater::restart() {
    if (!installed_) return Result<bool>::failure("No update has been installed.");
    auto started = startProgram(programPath_, runningArguments());
    trace(started.ok() ? "restart: started" : "restart failed: " + started.message());
    return started;
}

}  // namespace tavrin
