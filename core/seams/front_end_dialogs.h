#pragma once
// The worker's side of the user's dialogs: a question is handed to the front end's thread and the
// worker waits for the answer. At shut-down AbortPending answers every open question with Cancel
// (and every later one at once), so nothing waits on a window that is gone.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "seams/executor.h"
#include "seams/user_dialogs.h"

namespace qx {

class FrontEndDialogs : public UserDialogs {
public:
    // `shown` answers on the front end's thread (message boxes, a terminal, a script).
    FrontEndDialogs(UserDialogs& shown, Executor& frontEnd) : shown_(shown), frontEnd_(frontEnd) {}
    DialogAnswer Show(DialogKind kind, const std::string& text) override;
    void AbortPending();

private:
    struct Pending {
        std::optional<DialogAnswer> answer;
    };
    void Answer(const std::shared_ptr<Pending>& p, DialogAnswer a);

    UserDialogs& shown_;
    Executor& frontEnd_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::shared_ptr<Pending>> open_;
    bool aborted_ = false;
};

}  // namespace qx
