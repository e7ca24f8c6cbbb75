#pragma once
// The start-up check of the media runtime: true when start-up may go on.

bool RunDirectXCheck();
