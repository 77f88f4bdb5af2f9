#include "projects/CardDrafts.h"

namespace dunmar {

CardDrafts &CardDrafts::shared()
{
    static CardDrafts *drafts = new CardDrafts;
    return *drafts;
}

} // namespace dunmar
