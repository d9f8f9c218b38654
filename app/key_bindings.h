// The game's own keys and pad buttons: the turns, the undo and the finished picture.
#pragma once

// Binds them to the kit's actions; before the kit starts, as the rest of its settings.
void BindGameKeys();
