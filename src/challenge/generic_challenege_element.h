#pragma once
// One board element of a running level: a bomb, power-up, extra-dice, plus or minus square. It
// never changes after it is made and acts every time a move ends on its square.
#include "challenge/challenge_records.h"
#include "engine/engine.h"

class GenericChallenegeElement : public engine::Component {
public:
    ElementType elementType = ElementType::ExtraDice;
    int elementValue = 0;
    int positionIndex = 0;
};
