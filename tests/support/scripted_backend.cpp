// Test support: a fake platform with no window whose mouse, close button and answers are set between frames.
#include "tests/support/scripted_backend.h"

#include "kit/input/input.h"
#include "kit/kit.h"
#include "kit/platform/event_line.h"

namespace {

// Feeds the kit from a ScriptedControls that the test changes between frames, and reports
// presents, questions and events back through it. Pump passes on closing and touch first, then the
// buttons and position through PollInput. Audio is refused and the clock stays at 0, so neither
// drives anything here.
class ScriptedBackend final : public kit::Backend {
public:
    explicit ScriptedBackend(ScriptedControls* controls) : controls_(controls) {}

    bool Start(const char*, std::string*) override { return true; }
    void SetCaption(const char*) override {}
    void Pump() override
    {
        // Counting down uses the presses up: 2 feeds two closes in this pump and none in the next.
        for (; controls_->closePresses > 0; --controls_->closePresses) kit::FeedClose();
        // With `frames` at 10, the window first counts as gone in the pump of frame 11.
        if (controls_->gone || kit::FrameNumber() > controls_->frames) kit::FeedGone();
        kit::FeedTouchUsed(controls_->touch);
        PollInput();
    }
    void PollInput() override
    {
        PollPointer();
        kit::FeedButtonState(controls_->buttons);
    }
    void PollPointer() override { kit::FeedMotion(controls_->x, controls_->y); }
    bool Present(const std::uint32_t* pixels, std::span<const kit::FrameRect>) override
    {
        if (controls_->onPresent) controls_->onPresent(kit::FrameNumber(), pixels);
        return true;
    }
    int AnswerFor(int kind) override
    {
        // Other kinds of message get OK and are not counted.
        if (kind != KIT_MESSAGE_QUESTION_YESNO) return KIT_ANSWER_OK;
        // Counted before `decide` runs, so its first call already sees 1.
        ++controls_->questions;
        const bool yes = controls_->decide ? controls_->decide() : controls_->answerYes;
        return yes ? KIT_ANSWER_YES : KIT_ANSWER_NO;
    }
    bool OpenAudio(kit::AudioMixFn, void*, int*) override { return false; }
    std::uint32_t Milliseconds() override { return 0; }
    void Shutdown() override {}
    const char* StartFailureText(bool) const override { return "テスト用の初期化に失敗しました。"; }
    bool BundledFontOnly() const override { return true; }
    bool PageCannotEnd() const override { return controls_->page; }
    void LogEvent(const char* text) override
    {
        if (controls_->keepEvents) controls_->events.push_back(kit::EventLine(text));
    }

private:
    ScriptedControls* controls_;
};

}  // namespace

std::unique_ptr<kit::Backend> MakeScriptedBackend(ScriptedControls* controls)
{
    return std::make_unique<ScriptedBackend>(controls);
}
