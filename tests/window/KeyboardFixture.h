#pragma once
#include "WindowFixture.h"

// The window driven from the keyboard: it has the input focus, and the pointer rests where it
// brings up no hint or hover look to spoil the pictures.
class KeyboardFixture : public WindowFixture {
protected:
    void SetUp() override;
};
