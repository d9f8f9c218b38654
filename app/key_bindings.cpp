// The game's own keys and pad buttons: Z and X turn, U or Backspace undo, P shows the finished picture.
#include "app/key_bindings.h"

#include "kit/kit.h"

void BindGameKeys()
{
    // The status bar names the undo button's point for the click and the picture button's for the rest.
    KitBindKey("Z", KIT_ACTION_ACTIVATE);        // anticlockwise, as Enter
    KitBindKey("X", KIT_ACTION_ALTERNATE);       // clockwise, as Shift+Enter
    KitBindKey("U", KIT_ACTION_CLICK_POINT);     // 一つ戻す
    KitBindKey("Backspace", KIT_ACTION_CLICK_POINT);
    KitBindKey("Delete", KIT_ACTION_CLICK_POINT);    // on the picture selection: removes an own picture
    KitBindKey("P", KIT_ACTION_REST_POINT);      // 完成形を見る, while held
    KitBindPadButton("b", KIT_ACTION_ALTERNATE); // where the screen takes no back
    KitBindPadButton("x", KIT_ACTION_CLICK_POINT);
    KitBindPadButton("y", KIT_ACTION_REST_POINT);
}
