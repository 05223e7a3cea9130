#pragma once
// The rope physics package in one include.
#include "rope/ParticleAttachment.h"
#include "rope/RopeActor.h"
#include "rope/RopeBlueprint.h"
#include "rope/RopeChainRenderer.h"
#include "rope/RopeExtrudedRenderer.h"
#include "rope/RopePathSmoother.h"
#include "rope/RopeSection.h"
#include "rope/RopeSolver.h"
