// The SDL event source with events as SDL queues them for the keyboard: a key
// whose text is dropped keeps what was typed after it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Keys.h"
#include "tests/support/OnScreen.h"

namespace {

void PushKey(SDL_Scancode scancode, SDL_Keycode sym, const char* text) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  key.key.keysym.scancode = scancode;
  key.key.keysym.sym = sym;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  if (text == nullptr) return;
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
  ASSERT_EQ(SDL_PushEvent(&typed), 1);
}

// What the source gives of what is queued: "key 72", "char h".
std::vector<std::string> Drain(vcl::IEventSource& source) {
  std::vector<std::string> seen;
  vcl::TInputEvent event;
  for (int quiet = 0; quiet < 20;) {
    if (!source.WaitEvent(event, 0)) {
      ++quiet;
      continue;
    }
    if (event.Kind == vcl::TEventKind::KeyDown) seen.push_back("key " + std::to_string(event.Key));
    if (event.Kind == vcl::TEventKind::Char) seen.push_back(std::string("char ") + event.Char);
  }
  return seen;
}

TEST(SdlEventSource, AConsumedKeyLosesItsOwnTextButNotWhatWasTypedAfterIt) {
  const auto platform = test::OpenTestPlatform(0, 640);
  sdl::TSdlEventSource& source = platform->Events();
  Drain(source);  // what the window's coming brought

  // The console key, then "he" typed before the program got round to the key.
  PushKey(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, "`");
  PushKey(SDL_SCANCODE_H, SDLK_h, "h");
  PushKey(SDL_SCANCODE_E, SDLK_e, "e");
  vcl::TInputEvent first;
  ASSERT_TRUE(source.WaitEvent(first, 1000));
  ASSERT_EQ(first.Key, VK_OEM_8);
  source.ConsumeKey();
  EXPECT_EQ(Drain(source), (std::vector<std::string>{"key 72", "char h", "key 69", "char e"}));

  // A key without text leaves the next key's text alone too.
  PushKey(SDL_SCANCODE_F1, SDLK_F1, nullptr);
  PushKey(SDL_SCANCODE_P, SDLK_p, "p");
  ASSERT_TRUE(source.WaitEvent(first, 1000));
  ASSERT_EQ(first.Key, VK_F1);
  source.ConsumeKey();
  EXPECT_EQ(Drain(source), (std::vector<std::string>{"key 80", "char p"}));
}

}  // namespace
