#include "multiplayer/TournamentStartData.h"

namespace nextpeer {

engine::RefPtr<TournamentStartData> TournamentStartData::make() {
    engine::RefPtr<TournamentStartData> data(new TournamentStartData());
    data->release();  // the pointer's reference is the only one
    return data;
}

}  // namespace nextpeer
