#pragma once
// The updater service: check the endpoint for a newer version, download the update and verify its
// minisign signature, install it and start the program again: on Linux the update is the program
// file, renamed over the running one and started; on Windows it is an installer, which is started
// and replaces and restarts the program once this one has ended (program_file.hpp).
// Network work runs on a worker thread; every answer comes back on the window's thread through
// `post`. One download at a time.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "host/native/updater/program_file.hpp"
#include "host/native/updater/update_manifest.hpp"
#include "host/native/updater/update_settings.hpp"
#include "model/result.hpp"

namespace tavrin {

// What the page is offered.
struct UpdateOffer {
    std::string version;
    std::string notes;
    std::string currentVersion;
    std::string pubDate;
};

class Updater {
public:
    // Runs a task on the window's thread.
    using Post = std::function<void(std::function<void()>)>;
    using CheckDone = std::function<void(Result<std::optional<UpdateOffer>>)>;
    using Done = std::function<void(Result<bool>)>;
    // "Started", "Progress" or "Finished" of the download.
    using Progress = std::function<void(std::string_view)>;

    Updater(UpdateSettings settings, std::string runningVersion, Post post);
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Fetches the manifest; an offer when it names a newer version for this platform.
    void check(CheckDone done);
    // Downloads the offered file beside the program and verifies it; done succeeds only for a
    // file signed by the built-in key, which is then kept for install().
    void download(Progress progress, Done done);
    // Puts the verified download in the program's place: renamed over it, or run as an installer.
    Result<bool> install();
    // Whether the program must end now, because a started installer waits to replace it.
    bool endsAfterInstall() const { return installed_ && afterInstall_ == AfterInstall::endProgram; }
    // Starts the installed program with this process's arguments; where an installer does that,
    // nothing is left to do.
    Result<bool> restart();

private:
    void trace(std::string_view line) const;
    void runOnWorker(std::function<void()> work);
    void discardPending();

    const UpdateSettings settings_;
    const std::string runningVersion_;
    const Post post_;
    std::string programPath_;  // read at start-up, before any update could replace it
    std::optional<UpdateManifest> offered_;
    std::string downloading_;  // the temporary file of a download under way
    std::string pending_;      // the verified download, waiting for install()
    bool busy_ = false;
    bool installed_ = false;
    AfterInstall afterInstall_ = AfterInstall::restartProgram;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::thread worker_;
};

}  // namespace tavrin
