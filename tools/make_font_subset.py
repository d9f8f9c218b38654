#!/usr/bin/python3
# Builds the bundled Japanese fonts in res/font/ from Noto Sans CJK JP, cut down to the game's characters.
#
# Run from anywhere with Debian's python3-fonttools and fonts-noto-cjk installed:
#   /usr/bin/python3 tools/make_font_subset.py
# Re-run it whenever a source file gains a character that is not yet in the fonts
# (tests/kit_text_test.cpp fails when that happens).
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
NOTO_DIR = pathlib.Path("/usr/share/fonts/opentype/noto")
# Index of "Noto Sans CJK JP" inside Debian's collections.
JP_INDEX = 0
# Collection weight -> bundled file. The game asks for a thin, a normal and a
# semi-bold weight; the thin and normal ones share Regular, which stays legible at 16 px.
WEIGHTS = {
    "Regular": "NotoSansCJKjp-Regular-subset.otf",
    "Bold": "NotoSansCJKjp-Bold-subset.otf",
}
SOURCE_DIRS = ["app", "scenes", "game", "kit"]

# Texts the game shows, so their characters are in even before the code drawing them exists.
KNOWN_TEXTS = (
    "準備しています…■開発環境／使用ツール「クォレンタ」ゲームを終了しますか?"
    "第 1 回 ZAV 提出作品現在 %3d 手分秒経過表示中…完成形を見る一つ戻す所要手数所要時間"
    "クリア!クリックするとタイトルに戻ります。クリックすると始まります。"
    "クリックしてタイトルに戻る難易度を選んでください画像を選んでください決定操作説明ピース"
    "ゲームスタートクレジット■使用素材終了確認起動失敗!メイリオ初期化に失敗しました。"
    "ライブラリザ・マッチメイカァズ足成"
)


def ranges(*pairs):
    out = set()
    for lo, hi in pairs:
        out.update(range(lo, hi + 1))
    return out


# A broad safety set: every kana, Japanese punctuation, full-width punctuation and
# digits, and the common symbols a credit line or label may use.
SAFETY = ranges(
    (0x20, 0x7E),          # ASCII
    (0x2010, 0x2027),      # dashes, quotes, ellipsis
    (0x2030, 0x203B),      # per mille, ※
    (0x2190, 0x2193),      # arrows
    (0x25A0, 0x25CF),      # ■□▲△▼▽◆◇○◎●
    (0x2605, 0x2606),      # ★☆
    (0x266A, 0x266A),      # ♪
    (0x3000, 0x303F),      # CJK punctuation
    (0x3041, 0x309F),      # hiragana
    (0x30A0, 0x30FF),      # katakana
    (0xFF01, 0xFF20),      # full-width punctuation and digits
) | {0xA9, 0xB0, 0xB7, 0xD7, 0xF7}  # © ° · × ÷

STRING_LITERAL = re.compile(r'(?:u8)?"((?:[^"\\\n]|\\.)*)"')


def source_characters():
    chars = set()
    for d in SOURCE_DIRS:
        base = ROOT / d
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in (".cpp", ".h", ".hpp"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for m in STRING_LITERAL.finditer(text):
                chars.update(ord(c) for c in m.group(1) if ord(c) >= 0x80)
    return chars


def main():
    wanted = set(SAFETY) | {ord(c) for c in KNOWN_TEXTS} | source_characters()
    out_dir = ROOT / "res" / "font"
    out_dir.mkdir(parents=True, exist_ok=True)
    for weight, name in WEIGHTS.items():
        src = NOTO_DIR / f"NotoSansCJK-{weight}.ttc"
        # Keep the source's time stamp so that a re-run gives the same bytes.
        font = TTFont(str(src), fontNumber=JP_INDEX, recalcTimestamp=False)
        cmap = font.getBestCmap()
        missing = sorted(c for c in wanted if c not in cmap and c >= 0x80)
        # The safety ranges have holes the font does not cover; only real texts matter.
        needed_missing = [c for c in missing if c not in SAFETY]
        if needed_missing:
            sys.exit(f"{src.name} lacks: " + "".join(chr(c) for c in needed_missing))
        options = subset.Options()
        options.layout_features = []  # text is laid out glyph by glyph, no shaping
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.drop_tables += ["VORG", "vhea", "vmtx"]  # horizontal text only
        options.hinting = True
        options.desubroutinize = False
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(c for c in wanted if c in cmap))
        subsetter.subset(font)
        target = out_dir / name
        font.save(str(target))
        print(f"{target.relative_to(ROOT)}: {target.stat().st_size} bytes, "
              f"{len(font.getBestCmap())} characters")


if __name__ == "__main__":
    main()
