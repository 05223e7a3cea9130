#pragma once
// Everything of the object model in one include.
#include "core/Component.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "core/Transform.h"
