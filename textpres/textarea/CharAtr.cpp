/*
 * Builds the text default and the ruby default, which differs only in size.
 */
#include "textpres/textarea/CharAtr.h"

namespace tov::textarealayer {

CharAtr CharAtr::textDefault() {
    CharAtr atr;
    atr.face = u"sans-serif";
    atr.b.color = 0;
    return atr;
}

CharAtr CharAtr::rubyDefault() {
    CharAtr atr = textDefault();
    atr.size = 8;
    return atr;
}

}  // namespace tov::textarealayer
