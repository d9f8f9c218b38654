// The Japanese catalogue: the game's words as it was first written.
#include "game/texts_catalogues.h"

#include <iterator>

const char* const kJapaneseTexts[] = {
    "クォレンタ",
    "起動失敗!",
    "ゲームスタート",
    "クレジット",
    "第 1 回 ZAV 提出作品",
    "難易度を選んでください",
    "%d ピース",
    "%d / %d",
    "画像を選んでください",
    "決定",
    "ベスト %d 手  %s",
    "準備しています…",
    "操作説明",
    "クリックすると始まります。",
    "タップすると始まります。",
    "一つ戻す",
    "完成形を見る",
    "表示中…",
    "現在 %3d 手",
    "%d 分 %02d 秒経過",
    "%2d 秒経過",
    "所要手数",
    "所要時間",
    "%s クリア!",
    "クリックするとタイトルに戻ります。",
    "タップするとタイトルに戻ります。",
    "ベスト %d 手",
    "ベスト %s",
    "新記録!",
    "ゲームを終了しますか?",
    "終了確認",
    "前回のゲームの続きを遊びますか?",
    "続きから",
    "別のウィンドウが保存中のため、このゲームは保存されません。",
    "お知らせ",
    "「クォレンタ」",
    "■開発環境／使用ツール",
    "■使用素材",
    "クリックしてタイトルに戻る",
    "タップしてタイトルに戻る",
    "はい",
    "いいえ",
    "English",
};

// One text for every name, in the order of Text.
static_assert(std::size(kJapaneseTexts) == kTextCount);
