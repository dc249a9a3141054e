/*
 * Carries an update from check to restart. check() fetches the manifest on a worker thread and
 * keeps a newer offer in offered_. download() fetches the offered file into a temporary file
 * beside the program, verifies its minisign signature and keeps it in pending_. install() hands
 * pending_ to installDownload and records whether the program must end, and restart() starts the
 * installed program. Worker results come back through post_, and busy_ is set before a worker
 * starts and cleared only in its posted answer. The shared cancelled_ flag lets the destructor
 * stop a transfer and turns answers posted late into no-ops.
 */
#include "host/native/updater/updater.hpp"

#include <cstdio>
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

// Holds the parsed key and signature together, so the download worker and install's check can each
// carry both in one value.
struct TrustedSignature {
    MinisignPublicKey key;
    MinisignSignature signature;
};

// The built-in key and the offered file's signature, both readable, or why not.
Result<TrustedSignature> trustedSignature(const std::string& publicKeyBase64, const std::string& signatureText) {
    using R = Result<TrustedSignature>;
    // A key that is not base64 and one that is not a minisign key both end in the same message; a
    // signature that cannot be read passes its own message through.
    const auto key = decodeBase64(publicKeyBase64);
    const auto publicKey =
        key.ok() ? readMinisignPublicKey(key.value()) : Result<MinisignPublicKey>::failure(key.message());
    if (!publicKey.ok()) return R::failure("The update key is not a minisign public key.");
    const auto signature = readMinisignSignature(signatureText);
    if (!signature.ok()) return R::failure(signature.message());
    return R::success({publicKey.value(), signature.value()});
}

}  // namespace

// programPath_ stays empty when the running program's path cannot be found; download() then
// refuses.
Updater::Updater(UpdateSettings settings, std::string runningVersion, Post post)
    : settings_(std::move(settings)), runningVersion_(std::move(runningVersion)), post_(std::move(post)) {
    if (auto path = runningProgramPath(); path.ok()) programPath_ = path.value();
}

Updater::~Updater() {
    // Set before the join so that the transfer's cancelled callback stops it, and so that any
    // answer already posted returns before it touches this object.
    cancelled_->store(true);
    if (worker_.joinable()) worker_.join();
    // A download cut short by the program's end leaves nothing beside the program.
    if (!downloading_.empty()) removeDownloadFile(downloading_);
    // A verified download that was never installed is removed too.
    discardPending();
}

void Updater::trace(std::string_view line) const {
    if (settings_.trace) settings_.trace(line);
}

void Updater::runOnWorker(std::function<void()> work) {
    if (worker_.joinable()) worker_.join();  // finished: busy_ was cleared by its last step
    // Callers check busy_ first, so a new worker starts only after the previous one has posted its
    // answer.
    busy_ = true;
    worker_ = std::thread(std::move(work));
}

void Updater::discardPending() {
    if (!pending_.empty()) removeDownloadFile(pending_);
    pending_.clear();
}

void Updater::check(CheckDone done) {
    using R = Result<std::optional<UpdateOffer>>;
    // Without an endpoint the answer comes at once, on the caller's thread, with no worker and no
    // busy_ check.
    if (settings_.endpoint.empty()) return done(R::success(std::nullopt));
    if (busy_) return done(R::failure("The updater is busy."));
    // A copy of the shared flag, so the worker and the posted task can read it after the Updater
    // is gone.
    const auto cancelled = cancelled_;
    runOnWorker([this, cancelled, done = std::move(done)] {
        // Shared so that the posted task still holds the bytes after the worker's lambda has
        // ended.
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
        // Parsing and the version comparison run inside the posted task, so offered_ is written
        // only on the window's thread.
        post_([this, cancelled, done, body, fetched] {
            // After destruction, done is never called.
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
            // When the manifest's version is not newer by isNewerVersion, the answer is no offer,
            // and offered_ keeps any earlier offer.
            if (!isNewerVersion(manifest.value().version, runningVersion_)) {
                trace("check: no newer version than " + runningVersion_);
                return done(R::success(std::nullopt));
            }
            const UpdateManifest& m = manifest.value();
            // A later check replaces the offer that download() will use.
            offered_ = m;
            trace("check: offered " + m.version);
            done(R::success(UpdateOffer{m.version, m.notes, runningVersion_, m.pubDate}));
        });
    });
}

void Updater::download(Progress progress, Done done) {
    using R = Result<bool>;
    // Refusals answer at once, on the caller's thread, and start no worker.
    auto refuse = [&](const std::string& message) {
        trace("download failed: " + message);
        done(R::failure(message));
    };
    // busy_ is also set during a check, so a download started while a check runs gets this message
    // too.
    if (busy_) return refuse("An update is already being downloaded.");
    if (!offered_) return refuse("There is no update to install.");
    if (programPath_.empty()) return refuse("The program's own file could not be found.");
    // The key and the signature are read before a byte is fetched: a manifest signed for nothing
    // this program trusts is not worth downloading.
    const auto trusted = trustedSignature(settings_.publicKey, offered_->signatureText);
    if (!trusted.ok()) return refuse(trusted.message());
    // Starting a new download drops an earlier verified file, and clears installed_ so that
    // restart() cannot act on an earlier install.
    discardPending();
    installed_ = false;
    const auto temporary = makeDownloadFile(programPath_);
    if (!temporary.ok()) return refuse(temporary.message());

    // Recorded so that the destructor removes a partial file.
    downloading_ = temporary.value();
    // "Started" is sent directly, before the worker exists; the later events go through post_.
    progress("Started");
    const auto cancelled = cancelled_;
    runOnWorker(
        [this, cancelled, progress, done, url = offered_->url, path = temporary.value(), trusted = trusted.value()] {
            // Progress is posted so that it runs on the window's thread, and it is dropped once
            // cancelled.
            auto notify = [this, cancelled, progress](std::string_view event) {
                post_([cancelled, progress, event] {
                    if (!cancelled->load()) progress(event);
                });
            };
            // Starts as a failure, so a file that cannot be opened reports a write error.
            Result<std::size_t> fetched = Result<std::size_t>::failure("The downloaded update could not be written.");
            if (std::FILE* file = openDownloadFile(path)) {
                std::size_t sinceNotice = 0;
                fetched = httpsGet({.url = url,
                                    .caFile = settings_.caFile,
                                    .maxBytes = settings_.maxDownloadBytes,
                                    .connectTimeoutMs = settings_.checkTimeoutMs,
                                    .totalTimeoutMs = settings_.downloadTimeoutMs,
                                    .stallSeconds = settings_.stallSeconds,
                                    .sink =
                                        [&](std::string_view bytes) {
                                            if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
                                                return false;
                                            sinceNotice += bytes.size();
                                            // With 256 KiB steps, a 1 MiB file arriving in 64 KiB
                                            // chunks gives a "Progress" event every four chunks,
                                            // four in all; a tail smaller than a step gives none.
                                            if (sinceNotice >= kProgressStep) {
                                                sinceNotice = 0;
                                                notify("Progress");
                                            }
                                            return true;
                                        },
                                    .cancelled = [cancelled] { return cancelled->load(); }});
                // A failed close turns a successful fetch into a write failure, because buffered
                // bytes may never have reached the file; an earlier fetch error is kept.
                if (std::fclose(file) != 0 && fetched.ok())
                    fetched = Result<std::size_t>::failure("The downloaded update could not be written.");
            }
            Result<bool> verified = Result<bool>::failure(fetched.message());
            if (fetched.ok()) {
                notify("Finished");
                // Verification runs on the worker after "Finished", and reads at most
                // maxDownloadBytes of the file.
                verified = verifyMinisignFile(trusted.key, trusted.signature, path, settings_.maxDownloadBytes);
            }
            post_([this, cancelled, done, path, verified] {
                if (cancelled->load()) return;
                busy_ = false;
                // Cleared on both outcomes, so the destructor never removes a file now held in
                // pending_.
                downloading_.clear();
                if (!verified.ok()) {
                    removeDownloadFile(path);
                    trace("download failed: " + verified.message());
                    return done(verified);
                }
                // Kept only after verification succeeded; install() accepts nothing else.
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
    // pending_ is cleared before the install is tried, so after a failure install() answers that
    // there is no verified update, until a new download.
    const std::string path = std::exchange(pending_, {});
    // Where the file is run rather than renamed, it is checked again while it is held, against
    // a change made after the download's check.
    const auto checkHeld =
        [this, trusted = trustedSignature(settings_.publicKey, offered_->signatureText)](const std::string& held) {
            if (!trusted.ok()) return Result<bool>::failure(trusted.message());
            return verifyMinisignFile(trusted.value().key, trusted.value().signature, held, settings_.maxDownloadBytes);
        };
    const auto installed = installDownload(path, programPath_, checkHeld);
    if (!installed.ok()) {
        trace("install failed: " + installed.message());
        return R::failure(installed.message());
    }
    // endsAfterInstall() reads both installed_ and afterInstall_.
    installed_ = true;
    afterInstall_ = installed.value();
    trace(afterInstall_ == AfterInstall::endProgram ? "install: installer started" : "install: done");
    return R::success(true);
}

Result<bool> Updater::restart() {
    // Only an install that succeeded since the last download allows a restart.
    if (!installed_) return Result<bool>::failure("No update has been installed.");
    // The installer starts the program again once it has replaced it.
    if (afterInstall_ == AfterInstall::endProgram) return Result<bool>::success(true);
    auto started = startProgram(programPath_, runningArguments());
    trace(started.ok() ? "restart: started" : "restart failed: " + started.message());
    return started;
}

}  // namespace tavrin
