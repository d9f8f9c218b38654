// Keeping the game in progress and the settings between runs: the record of the live game, its writes, and the offer at start-up.
#include "app/keeper.h"

#include "app/picture_keeper.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "game/game_main.h"
#include "game/game_observer.h"
#include "game/kept_game.h"
#include "game/language_choice.h"
#include "game/own_pictures.h"
#include "game/pictures.h"
#include "game/records.h"
#include "game/texts.h"
#include "kit/kit.h"
#include "kit/picture/picture_import_job.h"
#include "kit/state.h"

namespace {

const char* const kGameEntry = "game.txt";
const char* const kSettingsEntry = "settings.txt";
const char* const kGameWhat = "the game";
const char* const kSettingsWhat = "the settings";
const char* const kRecordsEntry = "records.txt";
const char* const kRecordsWhat = "the records";
const char* const kPicturesOrderEntry = "pictures.txt";

std::string place;
// This window writes to the store: it holds the store's lock (or no lock could be made, and the
// writes say why). Another window holding it keeps its own game; this one plays without keeping.
bool keeping = false;
bool otherWindow = false;
bool otherWindowTold = false;
// An entry that stands there but cannot be read (no permission, a folder) is left as it is and
// not written over this run.
bool gameBlocked = false;
bool settingsBlocked = false;
bool recordsBlocked = false;
bool tooLongTold = false;

// The one game that can be kept: the live game scene and what it has done so far.
struct Live {
    const sGameMain* game = nullptr;
    KeptGame record;
    bool resumed = false;  // brought back at start-up
    bool active = false;   // the record stands for the board: written from now on
};
Live live;

KeptSettings settings;
bool restoringSettings = false;

// The player's records, shown wherever there is a store.
Records records;

// The local date, YYYY-MM-DD, for a puzzle's first solve.
std::string Today()
{
    const std::time_t now = std::time(nullptr);
    char text[16] = "1970-01-01";
    // Called on the frame's thread only, so the shared result of localtime is safe here.
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d", local);
    return text;
}

std::string PicturePath(std::int32_t picture)
{
    return picture >= 0 && picture < kPictureCount ? kPictures[picture].path : "";
}

// The picture's number, when the path is one of the game's pictures; -1 otherwise.
std::int32_t PictureOf(const std::string& path)
{
    for (std::int32_t p = 0; p < kPictureCount; ++p) {
        if (path == PicturePath(p)) return p;
    }
    return -1;
}

bool PictureThere(std::int32_t picture)
{
    // A page fetches the pictures after the first frame: one on its way counts as there.
    return kit::FileThere(PicturePath(picture).c_str());
}

// The player's own pictures live in the store beside the game.
std::string OwnPicturePath(std::string_view name) { return kit::PicturePath(place, std::string(name)); }

bool OwnPictureThere(std::string_view name)
{
    return kit::StateKeepsPictures() && kit::FileThere(OwnPicturePath(name).c_str());
}

void WriteLive()
{
    if (!live.game || !live.active || !keeping || gameBlocked) return;
    live.record.count = live.game->Moves().MoveCount();
    live.record.clock = live.game->Play().FramesPlayed();
    // Never more than the next start reads: a very long game keeps its moves shortened.
    if (!FitKeptGame(&live.record)) {
        if (!tooLongTold) {
            std::fprintf(stderr, "quorenta: the game in progress is too long to keep; %s/%s holds it as it was\n",
                         place.c_str(), kGameEntry);
            tooLongTold = true;
        }
        return;
    }
    kit::QueueStateWrite(place, kGameEntry, kGameWhat, FormatKeptGame(live.record));
}

// Focus lost, window hidden, page hidden: the clock as it is now.
void OnHidden() { WriteLive(); }

// The title's language button: kept with the other settings.
void KeepLanguage(Language language)
{
    settings.language = language;
    if (!keeping || settingsBlocked) return;
    kit::QueueStateWrite(place, kSettingsEntry, kSettingsWhat, FormatKeptSettings(settings));
}

void OnSettingsChanged(bool muted, bool fullscreen)
{
    if (restoringSettings || place.empty()) return;
    settings.muted = muted;
    settings.fullscreen = fullscreen;
    if (!keeping || settingsBlocked) return;
    kit::QueueStateWrite(place, kSettingsEntry, kSettingsWhat, FormatKeptSettings(settings));
}

// Reads entry `name`; a file that cannot be what the game wrote is moved aside with one line on
// stderr, one that cannot be read is reported and left alone (*blocked: not written this run).
bool ReadEntry(const char* name, const char* what, bool* blocked, std::string* text,
               bool (*check)(const std::string&, std::string*))
{
    std::string why;
    const kit::StateRead read = kit::ReadState(place, name, kKeptGameLimit, text, &why);
    if (read == kit::StateRead::Missing) return false;
    if (read == kit::StateRead::Folder || read == kit::StateRead::Unreadable) {
        // Only the window that keeps says so: the other one leaves the store to it.
        if (keeping) {
            std::fprintf(stderr, "quorenta: %s in %s cannot be read (%s); left as it is, and %s is not kept\n", name,
                         place.c_str(), why.c_str(), what);
        }
        *blocked = true;
        return false;
    }
    if (read == kit::StateRead::TooLarge) {
        why = "larger than 64 KiB";
    } else if (read == kit::StateRead::Read && check(*text, &why)) {
        return true;
    }
    if (!keeping) return false;
    const std::string aside = kit::SetStateAside(place, name);
    std::fprintf(stderr, "quorenta: %s in %s not used (%s)%s%s\n", name, place.c_str(), why.c_str(),
                 aside.empty() ? "" : ", set aside as ", aside.c_str());
    return false;
}

// What the game scenes tell the keeper.
class Keeper final : public GameObserver {
public:
    // A new game's shuffle: the record that its first move will start to keep.
    void Shuffled(const sGameMain& game, const std::vector<std::int32_t>& turned) override
    {
        if (place.empty()) return;
        // A new picture starts a new kept game; it replaces the old one with its first move.
        live = Live{};
        const std::int32_t picture = PictureOf(game.PicturePath());
        const std::string own = OwnPictureName(game.PicturePath());
        if (picture < 0 && own.empty()) return;
        live.game = &game;
        live.record.difficulty = game.Difficulty();
        live.record.picture = picture;
        live.record.ownPicture = own;
        live.record.shuffle = turned;
    }

    // The shuffle stage of a brought-back game: its board, count, clock and undo are in place,
    // and the record stands for them from now on.
    void Resumed(const sGameMain& game) override
    {
        if (live.game != &game || !live.resumed || live.active) return;
        live.active = true;
    }

    // A move or undo just started (count already changed): kept at once.
    void Moved(const sGameMain& game, std::int32_t row, std::int32_t col, bool isUndo, int dir) override
    {
        if (live.game != &game || place.empty()) return;
        live.record.moves += KeptMoveLetter(row * game.Board().hexCols + col, dir, isUndo);
        live.active = true;
        WriteLive();
    }

    // Solved, or ended by the player's own はい: never offered again.
    void Ended(const sGameMain& game) override
    {
        if (place.empty()) return;
        if (live.game == &game) live = Live{};
        if (keeping && !gameBlocked) kit::QueueStateRemove(place, kGameEntry, kGameWhat);
    }

    // Solved: the puzzle's record counts it, and is kept at once.
    std::optional<SolveOutcome> Solved(const sGameMain& game) override
    {
        if (place.empty()) return std::nullopt;
        const std::string picture = RecordName(game.PicturePath());
        if (picture.empty()) return std::nullopt;
        const SolveOutcome outcome =
            records.Solve(game.Difficulty(), picture, game.Moves().MoveCount(), game.Play().ClearedAt(), Today());
        if (keeping && !recordsBlocked) {
            kit::QueueStateWrite(place, kRecordsEntry, kRecordsWhat, FormatRecords(records));
        }
        return outcome;
    }

    // The scene is going (the program is ending): what it holds is kept one last time.
    void Gone(const sGameMain& game) override
    {
        if (live.game != &game) return;
        WriteLive();
        live = Live{};
    }
};
Keeper keeper;

}  // namespace

void UseStatePlace(const std::string& where)
{
    place = where;
    live = Live{};
    settings = KeptSettings{};
    keeping = false;
    otherWindow = false;
    otherWindowTold = false;
    gameBlocked = false;
    settingsBlocked = false;
    recordsBlocked = false;
    tooLongTold = false;
    records = Records{};
    ShowRecords(nullptr);
    ObserveGames(&keeper);
    kit::UnlockStatePlace();
    if (place.empty()) {
        UsePicturePlace("", false);
        kit::SetStateHandlers(nullptr, nullptr);
        OfferLanguageChoice(nullptr);
        return;
    }
    OfferLanguageChoice(&KeepLanguage);
    otherWindow = kit::LockStatePlace(place, {kGameEntry, kSettingsEntry, kRecordsEntry, kPicturesOrderEntry}) ==
                  kit::StateLock::Elsewhere;
    keeping = !otherWindow;
    UsePicturePlace(place, keeping);
    kit::SetStateHandlers(&OnHidden, &OnSettingsChanged);
}

void StartKeeping(bool offering)
{
    if (otherWindow && !otherWindowTold) {
        otherWindowTold = true;
        KitMessageBox(T(Text::kOtherWindow), T(Text::kNoticeCaption), KIT_MESSAGE_OK);
    }
    if (!place.empty()) {
        // Read by every window: another one shows them too, but leaves the writing to the keeper.
        std::string text;
        const bool read = ReadEntry(kRecordsEntry, kRecordsWhat, &recordsBlocked, &text, [](const std::string& t, std::string* why) {
            Records ignored;
            return ParseRecords(t, &ignored, why);
        });
        if (read) ParseRecords(text, &records, nullptr);
        ShowRecords(&records);
        StartPictureKeeping();
    }
    // When a given scene comes first, no offer reads the kept game's place: it is looked at here,
    // so a folder or an unreadable file is still reported at once, a link or FIFO set aside.
    if (offering || place.empty() || !keeping) return;
    std::string text;
    std::string why;
    const kit::StateRead read = kit::ReadState(place, kGameEntry, kKeptGameLimit, &text, &why);
    if (read == kit::StateRead::Folder || read == kit::StateRead::Unreadable || read == kit::StateRead::NotAFile) {
        ReadEntry(kGameEntry, kGameWhat, &gameBlocked, &text, [](const std::string&, std::string*) { return false; });
    }
}

void RestoreSettings()
{
    if (place.empty()) return;
    std::string text;
    KeptSettings kept;
    const bool read = ReadEntry(kSettingsEntry, kSettingsWhat, &settingsBlocked, &text, [](const std::string& t, std::string* why) {
        KeptSettings ignored;
        return ParseKeptSettings(t, &ignored, why);
    });
    if (!read || !ParseKeptSettings(text, &kept, nullptr)) return;
    restoringSettings = true;
    kit::RestoreKeptSettings(kept.muted, kept.fullscreen);
    restoringSettings = false;
    settings = kept;
}

std::optional<Language> KeptLanguage() { return settings.language; }

Scene* OfferKeptGame()
{
    live = Live{};
    // The other window has the kept game: it is offered there.
    if (place.empty() || !keeping || gameBlocked) return nullptr;
    std::string text;
    const bool read = ReadEntry(kGameEntry, kGameWhat, &gameBlocked, &text, [](const std::string& t, std::string* why) {
        KeptGame game;
        return ParseKeptGame(t, &PictureThere, &game, nullptr, why, &OwnPictureThere);
    });
    KeptGame game;
    KeptBoard board;
    std::string why;
    if (!read || !ParseKeptGame(text, &PictureThere, &game, &board, &why, &OwnPictureThere)) return nullptr;

    if (KitMessageBox(T(Text::kResumeQuestion), T(Text::kResumeCaption), KIT_MESSAGE_QUESTION_YESNO) != KIT_ANSWER_YES) {
        kit::QueueStateRemove(place, kGameEntry, kGameWhat);
        return nullptr;
    }
    const std::string path = game.ownPicture.empty() ? PicturePath(game.picture) : OwnPicturePath(game.ownPicture);
    sGameMain* scene = new sGameMain(game.difficulty, path.c_str(),
                                     ResumedGame{std::move(board), game.count, game.clock});
    live.game = scene;
    live.record = std::move(game);
    live.resumed = true;
    return scene;
}

void ForgetKeptGameOf(const std::string& ownPicture)
{
    if (place.empty() || !keeping || gameBlocked) return;
    std::string text;
    if (kit::ReadState(place, kGameEntry, kKeptGameLimit, &text) != kit::StateRead::Read) return;
    KeptGame game;
    std::string why;
    if (ParseKeptGame(text, nullptr, &game, nullptr, &why) && game.ownPicture == ownPicture) {
        kit::QueueStateRemove(place, kGameEntry, kGameWhat);
    }
}

void FinishKeeping()
{
    FinishPictureKeeping();
    kit::FinishStateWrites();
    kit::UnlockStatePlace();
}
