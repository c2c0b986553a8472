// One game: the level chosen by the password, the frame loop, the fall-through level and the end
// picture; and the prompt for an external level's file name.
#include <cstdint>
#include <cstring>

#include "game/game.h"
#include "input/console.h"
#include "input/keyboard.h"
#include "level/level.h"
#include "platform/pc/bios.h"
#include "platform/pc/machine.h"
#include "player/sbdr.h"
#include "video/graph.h"

// The built-in levels, in the order of the password table.
static const char* const levelfiles[9] = {
    "level1.lvd", "level2.lvd", "level3.lvd", "level4.lvd", "level5.lvd",
    "level6.lvd", "level7.lvd", "level8.lvd", "level9.lvd",
};

// Screen positions are the whole pixels of the player's place, cut toward zero. The detour over
// 32 bits keeps a player that has drifted far off the screen a well-defined (wrapped) 16-bit value.
static int16_t whole(float v) { return static_cast<int16_t>(static_cast<int32_t>(v)); }

uint8_t choosepic() {
    // Later rules override earlier ones; 4, 5 and 6 cannot apply together.
    const bool standing = sb.onair == 0;
    const bool burning = burncount > 0;
    const bool onearrow = (left != 0) != (right != 0);
    uint8_t pic = (sb.h == 5) ? 1 : 0;
    if (sb.dy > 0) pic = 3;
    if (sb.dy < 0) pic = 2;
    if (down && left && right && standing && burning && probe(0, 0) != CRAWL && probe(0, 9) != CRAWL) {
        pic = 7;
    }
    if (down && up && !standing && burning && sb.dy < 0 && !isslope(probe(7, 1)) && !isslope(probe(7, 8))) {
        pic = onearrow ? 8 : 10;
    }
    if (down && onearrow && standing) pic = 9;
    return pic;
}

void external_level() {
    gotoxy(1, 13);
    cprintf("Enter level file name to load:");
    extrnfilename[0] = NAMELEN + 1;  // so that the name and ".lvx" fill the 13 bytes
    cgets(extrnfilename);
    adjcgets(extrnfilename);
    // Only a plain name in the current directory is loaded; any other opens nothing, and the
    // game goes on in the empty grid as for a missing file.
    if (plainname(extrnfilename)) {
        std::strcat(extrnfilename, ".lvx");
    } else {
        extrnfilename[0] = 0;
    }
}

static void chooselevel() {
    for (uint8_t k = 0; k < 10; k++) {
        if (!samepw(pw, allpws[k])) continue;
        if (k < 9) {
            getlevel(levelfiles[k]);
        } else {
            external_level();
            getlevel(extrnfilename);
        }
        levelnumber = k;
        return;
    }
    getlevel(levelfiles[0]);
    levelnumber = 0;
}

// Fallen out of the bottom: the game goes on in the fall-through level, entered at the top edge
// already falling. The column stays unless that level has a start marker, and the caller's
// previous-frame record stays too, so the first erase there paints black at the old place on the
// cleared screen.
void fallthrough() {
    ext = 0;
    resetlevel();
    getlevel("leveld.lvd");
    sb.y = 0.0f;
    sb.dy = -2.0f;
}

void play() {
    uint8_t pictoshow = 0;
    uint8_t ppts = 0, plm = 0;  // the previous frame's picture and facing ...
    int16_t px = 0, py = 0;     // ... and where it was drawn
    bool drawn = false;         // nothing to erase before the first frame

    resetlevel();
    endgraph();  // the external level's prompt is asked in text mode
    sb.reset();
    chooselevel();
    initgraph();
    gamepal();
    showlevel(0);
    kb_ready();

    while (esc == 0 && ext == 0) {
        pictoshow = choosepic();
        burnfire();
        teleportlight();
        physics_frame();
        if (drawn) {
            if (plm != 0) {
                sb.delr(ppts, px, py);
            } else {
                sb.dell(ppts, px, py);
            }
        }
        if (lastmove != 0) {
            sb.drawr(pictoshow, whole(sb.x), whole(sb.y));
        } else {
            sb.drawl(pictoshow, whole(sb.x), whole(sb.y));
        }
        showlevel(0);  // the blocks go over the sprite
        delay(30);
        plm = lastmove;
        ppts = pictoshow;
        px = whole(sb.x);
        py = whole(sb.y);
        drawn = true;
        if (ext == 2) {
            fallthrough();
        }
    }

    kb_reset();
    showlevel(1);  // every cell, which also paints over the last sprite
    if (ext == 3) {
        sb.drawr(4, whole(sb.x), whole(sb.y));
    } else if (ext == 1) {
        // Finishing level k + 1 opens the next one; an external level leaves the password alone.
        if (levelnumber != 9) {
            std::strcpy(pw, allpws[levelnumber + 1]);
            if (platform::pc().on_level_finished) platform::pc().on_level_finished();
        }
    } else if (ext == 0) {
        sb.drawr(5, whole(sb.x), whole(sb.y));
    }
    showlevel(0);
    delay(2000);
    endgraph();
    // The system handler sees the last keyboard byte once more, called as an interrupt would be.
    platform::call_handler(oldhandler);
}
