// Message boxes: the question and the error, asked inside the game's window; stderr when there is no window.
#include <cstdio>
#include <string>

#include "kit/backend.h"
#include "kit/dialog_internal.h"
#include "kit/kit.h"

namespace kit {

bool KitStarted();

int Backend::ShowSystemMessage(const char* text, const char* caption, int kind)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return kind == KIT_MESSAGE_QUESTION_YESNO ? KIT_ANSWER_NO : KIT_ANSWER_OK;
}

bool DialogOpen() { return false; }

bool DialogKey(const char*, bool) { return false; }

}  // namespace kit

int KitMessageBox(const char* text, const char* caption, int kind)
{
    using namespace kit;
    if (!text || !caption) return -1;
    KitLogEvent((std::string("message ") + caption + " | " + text).c_str());
    if (!HasBackend()) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return kind == KIT_MESSAGE_QUESTION_YESNO ? KIT_ANSWER_NO : KIT_ANSWER_OK;
    }
    const int answer = CurrentBackend().AnswerFor(kind);
    if (answer >= 0) return answer;
    return CurrentBackend().ShowSystemMessage(text, caption, kind);
}
