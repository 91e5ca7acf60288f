#pragma once

class TQorBlankForm;

namespace qor::service {

/// Gives an entry form the client size `width` x `height`: the editor area and the button
/// strip follow (the base lays them out for its own size only).
void ResizeBlank(TQorBlankForm* form, int width, int height);

} // namespace qor::service
