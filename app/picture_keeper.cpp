// Keeping the player's own pictures: the folder of their files, their order newest first, and the import that adds one.
#include "app/picture_keeper.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/keeper.h"
#include "game/own_pictures.h"
#include "game/text_form.h"
#include "kit/kit.h"
#include "kit/picture/picture_import_job.h"
#include "kit/state.h"

namespace {

const char* const kOrderEntry = "pictures.txt";
const char* const kOrderWhat = "the order of the own pictures";
const char* const kPictureWhat = "an own picture";
constexpr std::string_view kOrderHeader = "quorenta-pictures";
constexpr std::int32_t kOrderVersion = 1;
// With a 32-character name a "picture" line takes 41 bytes, so this leaves room for well over
// 1,500 pictures.
constexpr std::size_t kOrderLimit = 64 * 1024;

// Writes what ParseOrder reads back: the header with its version, one "picture" line per name in
// list order, then "end". An empty list still gives the header and "end".
std::string FormatOrder(const std::vector<std::string>& names)
{
    std::string text = std::string(kOrderHeader) + " " + std::to_string(kOrderVersion) + "\n";
    for (const std::string& name : names) text += "picture " + name + "\n";
    return text + "end\n";
}

// Read as strictly as the other entries: any line out of place and none of it is taken.
bool ParseOrder(std::string_view text, std::vector<std::string>* out, std::string* why)
{
    using namespace text_form;
    std::vector<std::string_view> lines;
    if (!Lines(text, &lines, why) || !Header(lines, kOrderHeader, why, kOrderVersion, kOrderVersion)) return false;
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::size_t at = 1;
    for (; at < lines.size() && lines[at] != "end"; ++at) {
        std::vector<std::string_view> values;
        if (!Field(lines, at, "picture", &values, why)) return false;
        // The insert doubles as the test for duplicates: it reports false for a name already seen.
        if (values.size() != 1 || !IsOwnPictureName(values[0]) || !seen.insert(std::string(values[0])).second) {
            *why = "line " + std::to_string(at + 1) + " names no picture, or one twice";
            return false;
        }
        names.emplace_back(values[0]);
    }
    // `out` is filled only after the ending has passed too, so a failed parse leaves the caller's
    // list as it was.
    if (!Ending(lines, at, why)) return false;
    *out = std::move(names);
    return true;
}

// Holds the list of own pictures, newest first, and mirrors its changes to the store when this
// window may write. Use sets the place and empties the state, and Read fills the list from the
// folder. An import started by Import is collected later through TakeImport, which adds the
// picture or, when the list is full, parks its name in waiting_ until AddInsteadOfOldest or
// DropWaiting settles it.
class PictureKeeper final : public OwnPictures {
public:
    void Use(const std::string& where, bool writes)
    {
        place_ = where;
        keeping_ = writes;
        names_.clear();
        waiting_.clear();
        notKeptTold_ = false;
        taken_ = false;
    }

    void Read()
    {
        names_.clear();
        std::string text;
        std::string why;
        std::vector<std::string> order;
        const kit::StateRead read = kit::ReadState(place_, kOrderEntry, kOrderLimit, &text, &why);
        if (read == kit::StateRead::Read && !ParseOrder(text, &order, &why)) {
            order.clear();
            if (keeping_) {
                const std::string aside = kit::SetStateAside(place_, kOrderEntry);
                std::fprintf(stderr, "quorenta: %s in %s not used (%s)%s%s; the pictures stay, newest order lost\n",
                             kOrderEntry, place_.c_str(), why.c_str(), aside.empty() ? "" : ", set aside as ",
                             aside.c_str());
            }
        }
        // The folder is the truth: the order only sorts what is there, and a picture it does not
        // name (the order lost, or never written) still counts, as the oldest.
        std::set<std::string> files;
        for (const std::string& file : kit::ListStateFolder(place_, "pictures")) {
            // 32 characters of name and 4 of ".png" make 36; other files in the folder are passed
            // over.
            if (file.size() == 36 && file.ends_with(".png") && IsOwnPictureName(file.substr(0, 32))) {
                files.insert(file.substr(0, 32));
            }
        }
        // Erasing as it goes leaves in `files` just those the order does not name. With the order
        // b, a, c and files a, c, d, the list becomes a, c and then d.
        for (const std::string& name : order) {
            if (files.erase(name) == 1) names_.push_back(name);
        }
        // The set is sorted, so unnamed pictures follow in name order, whatever their age.
        names_.insert(names_.end(), files.begin(), files.end());
    }

    std::int32_t Count() const override { return static_cast<std::int32_t>(names_.size()); }
    // The index is not checked here, nor in Path: it must be from 0 to Count() - 1.
    std::string Name(std::int32_t index) const override { return names_[static_cast<std::size_t>(index)]; }
    std::string Path(std::int32_t index) const override { return kit::PicturePath(place_, Name(index)); }

    bool Import(const std::string& file) override
    {
        if (kit::PictureImportRunning()) return false;
        // The import writes its picture itself, off the queue: a removal of the same picture still
        // queued must not come after it. Imports are rare and the queue is short.
        if (keeping_) kit::FinishStateWrites();
        // Another window keeps the store: the picture lasts this run.
        return kit::StartPictureImport(file, keeping_ ? place_ : "");
    }

    bool Importing() const override { return kit::PictureImportRunning(); }

    // False means no result was there to take. A refused picture still returns true, with the
    // reason in `outcome` and no name.
    bool TakeImport(OwnPictureImport* out) override
    {
        kit::PictureImportResult result;
        if (!kit::TakePictureImport(&result)) return false;
        *out = OwnPictureImport{};
        using kit::PictureRefusal;
        switch (result.picture.refusal) {
        case PictureRefusal::None: out->outcome = OwnPictureOutcome::kAdded; break;
        case PictureRefusal::Unreadable: out->outcome = OwnPictureOutcome::kUnreadable; break;
        case PictureRefusal::Unopenable: out->outcome = OwnPictureOutcome::kUnopenable; break;
        case PictureRefusal::TooLarge: out->outcome = OwnPictureOutcome::kTooLarge; break;
        case PictureRefusal::TooSmall: out->outcome = OwnPictureOutcome::kTooSmall; break;
        }
        if (out->outcome != OwnPictureOutcome::kAdded) {
            KitLogEvent((std::string("picture-refused ") + kit::PictureRefusalWord(result.picture.refusal)).c_str());
            return true;
        }
        out->name = result.picture.name;
        // A picture that could not be stored still goes on into the list for this run. The player
        // is told on the first such failure after Use, while stderr gets a line each time.
        if (keeping_ && !result.stored) {
            std::fprintf(stderr, "quorenta: cannot keep %s in %s: %s\n", kPictureWhat, place_.c_str(),
                         result.storeError.c_str());
            out->tellNotKept = !notKeptTold_;
            notKeptTold_ = true;
        }
        // A picture already listed does not lengthen the list, so it is let through at the limit
        // and merely moves to the front.
        const bool known = std::find(names_.begin(), names_.end(), out->name) != names_.end();
        if (!known && Count() >= kOwnPictureLimit) {
            out->full = true;
            // Nothing in the list or the order has changed yet, though when keeping, the import
            // may already have written the file.
            waiting_ = out->name;
            return true;
        }
        Add(out->name);
        return true;
    }

    void AddInsteadOfOldest() override
    {
        if (waiting_.empty()) return;
        // The back of the list is the oldest. Its files go first, because the name is passed by
        // reference and pop_back would end it.
        if (!names_.empty()) RemoveFiles(names_.back());
        if (!names_.empty()) names_.pop_back();
        Add(waiting_);
        // Cleared only after Add, which reads the name through a reference to waiting_.
        waiting_.clear();
    }

    void DropWaiting() override
    {
        if (waiting_.empty()) return;
        // The import wrote the file before the list was found full, so declining the picture must
        // remove it; the order never named it.
        if (keeping_) kit::QueueStateRemove(place_, kit::PictureEntry(waiting_), kPictureWhat);
        waiting_.clear();
    }

    void Remove(std::int32_t index) override
    {
        if (index < 0 || index >= Count()) return;
        // Must come before the erase, which would shift another name into the slot this reference
        // points at.
        RemoveFiles(names_[static_cast<std::size_t>(index)]);
        names_.erase(names_.begin() + index);
        WriteOrder();
    }

    void FilesTaken() override { taken_ = true; }

    // Reads and resets in one step, so a screen's FilesTaken spares the files for one check only.
    bool TakeFlag()
    {
        const bool was = taken_;
        taken_ = false;
        return was;
    }

private:
    // Puts the name in front, dropping an earlier place of it. `name` must not refer into names_,
    // since the erase moves its elements.
    void Add(const std::string& name)
    {
        names_.erase(std::remove(names_.begin(), names_.end(), name), names_.end());
        names_.insert(names_.begin(), name);
        KitLogEvent(("picture-added " + name).c_str());
        WriteOrder();
    }

    // The picture's file and a kept game of it.
    void RemoveFiles(const std::string& name)
    {
        // A window that does not write changes its own list only; the files and the kept game
        // stay.
        if (!keeping_) return;
        kit::QueueStateRemove(place_, kit::PictureEntry(name), kPictureWhat);
        ForgetKeptGameOf(name);
    }

    void WriteOrder()
    {
        if (keeping_) kit::QueueStateWrite(place_, kOrderEntry, kOrderWhat, FormatOrder(names_));
    }

    std::string place_;
    bool keeping_ = false;
    std::vector<std::string> names_;
    std::string waiting_;  // imported while the list was full
    bool notKeptTold_ = false;
    bool taken_ = false;
};

PictureKeeper pictureKeeper;
// UsePicturePlace sets this afresh from the store, and StartPictureKeeping narrows it by `wanted`,
// so OfferOwnPictures has effect only when called before the latter.
bool offered = false;
bool wanted = true;

}  // namespace

void UsePicturePlace(const std::string& place, bool keeping)
{
    pictureKeeper.Use(place, keeping);
    offered = !place.empty() && kit::StateKeepsPictures();
    // The list is hidden until StartPictureKeeping has read the new place.
    ShowOwnPictures(nullptr);
}

void OfferOwnPictures(bool offer) { wanted = offer; }

void StartPictureKeeping()
{
    offered = offered && wanted;
    if (!offered) return;
    pictureKeeper.Read();
    ShowOwnPictures(&pictureKeeper);
}

void ForgetUntakenPictureFiles()
{
    // The flag is consumed only while pictures are offered; otherwise the files are drained on
    // every call.
    if (offered && pictureKeeper.TakeFlag()) return;
    char path[4096];
    // Each call that returns 1 takes one file off, so the empty body is the whole work.
    while (KitTakePictureFile(path, sizeof path) == 1) {
    }
}

// FinishKeeping calls this before it finishes the queued writes and releases the lock, as an
// import writes its file off the queue.
void FinishPictureKeeping() { kit::FinishPictureImport(); }
