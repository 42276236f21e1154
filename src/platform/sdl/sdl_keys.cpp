/*
 * Turns one key press into a PC code and a flag that tells the caller to drop SDL's text for it.
 * The tests run in order and the first match returns: keypad by scancode, then named keys,
 * function keys and letters by keycode. A plain character leaves with no code and the flag clear.
 * Nothing is kept between calls.
 */
#include "platform/sdl/sdl_keys.h"

#include <optional>

#include "platform/keys.h"

namespace lork::platform::sdl {

namespace {

std::optional<Key> Keypad(SDL_Scancode sc, bool digits) {
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) {
    // SDL orders the keypad 1..9, 0.
    int digit = sc == SDL_SCANCODE_KP_0 ? 0 : sc - SDL_SCANCODE_KP_1 + 1;
    if (digits) return PadDigit(digit);
    // Indexed by digit: keypad 7 gives 7, so kHome; 5 has no cursor key.
    static constexpr std::optional<Key> kMove[10] = {
        Key::kIns, Key::kEnd, Key::kDown, Key::kPgDn, Key::kLeft, std::nullopt,
        Key::kRight, Key::kHome, Key::kUp, Key::kPgUp};
    return kMove[digit];
  }
  if (sc == SDL_SCANCODE_KP_PERIOD && !digits) return Key::kDel;
  return std::nullopt;
}

}  // namespace

KeyDownResult TranslateKeyDown(const SDL_Keysym& k) {
  const Uint16 mod = k.mod;
  const bool shift = mod & KMOD_SHIFT;
  const bool ctrl = mod & KMOD_CTRL;
  // AltGr (KMOD_MODE) types characters; only a real Alt makes Alt keys.
  const bool alt = (mod & KMOD_ALT) && !(mod & KMOD_MODE);
  const bool numLock = mod & KMOD_NUM;
  KeyDownResult r;
  // Sets eatsText even for an empty key, so keypad 5 in cursor mode gives neither code nor
  // character.
  auto give = [&](std::optional<Key> key) {
    if (key) r.code = PcCode(*key);
    r.eatsText = true;
  };

  const SDL_Scancode sc = k.scancode;
  // With Ctrl or Alt held, these keys fall through to the last test, which gives no code and drops
  // their text.
  if ((sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_PERIOD) && !ctrl && !alt) {
    const bool digits = numLock != shift;
    if (sc == SDL_SCANCODE_KP_PERIOD && digits) {
      r.code = ".";
      r.eatsText = true;
      return r;
    }
    give(Keypad(sc, digits));
    return r;
  }

  const SDL_Keycode sym = k.sym;
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: give(Key::kEnter); return r;
    case SDLK_ESCAPE: give(Key::kEsc); return r;
    case SDLK_TAB: give(Key::kTab); return r;
    case SDLK_BACKSPACE: give(Key::kBackspace); return r;
    case SDLK_UP: give(Key::kUp); return r;
    case SDLK_DOWN: give(Key::kDown); return r;
    case SDLK_LEFT: give(Key::kLeft); return r;
    case SDLK_RIGHT: give(Key::kRight); return r;
    case SDLK_HOME: give(Key::kHome); return r;
    case SDLK_END: give(Key::kEnd); return r;
    case SDLK_INSERT: give(Key::kIns); return r;
    case SDLK_DELETE: give(Key::kDel); return r;
    case SDLK_PAGEUP: give(ctrl ? Key::kCtrlPgUp : Key::kPgUp); return r;
    case SDLK_PAGEDOWN: give(ctrl ? Key::kCtrlPgDn : Key::kPgDn); return r;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    // Needs kF1 to kF10 consecutive in Key: F3 becomes kF1 + 2.
    give(static_cast<Key>(static_cast<int>(Key::kF1) + (sym - SDLK_F1)));
    return r;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    char letter = static_cast<char>(sym);
    // Alt is tested first, so Ctrl+Alt counts as Alt; a bare letter keeps eatsText false.
    if (alt) give(AltLetter(letter));
    else if (ctrl) give(CtrlLetter(letter));
    return r;
  }
  // Other keys with Ctrl or Alt give nothing, and neither does their text.
  if (ctrl || alt) r.eatsText = true;
  return r;
}

}  // namespace lork::platform::sdl
