#pragma once

#include <QString>

namespace dunmar {

class SettingsSuite;

// The helper's two keys as stored: the call key ("helperKey", double tap) and
// the talk key ("helperTalkKey", held). Codes are the stored modifier codes:
// 54 right Super, 55 left Super, 60 right Shift, 61 right Alt, 62 right Ctrl.
// 63 never reaches programs here, so a stored 63 reads as absent, as does a
// value that is not a whole number.
namespace helperKeys {

constexpr int defaultCall = 54;
constexpr int defaultTalk = 61;

int callKey(const SettingsSuite *settings);
// The stored talk key, moved off the call key when both would be equal: 61,
// or 60 when the call key is 61. The stored value is left as it is.
int talkKey(const SettingsSuite *settings);
// The key as the helper's sentences name it ("правый Super"); "клавишу" for
// a code it does not know.
QString keyName(int code);

} // namespace helperKeys
} // namespace dunmar
